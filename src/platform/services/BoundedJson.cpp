/*
 * Turns text into a JSON document only after its size and nesting have passed the given bounds.
 * The text is walked twice: first by a SAX handler that keeps just a depth count and an error,
 * then by the parser that builds the document. Failures of either pass come back as an empty
 * result with the reason in error.
 */
#include "platform/services/BoundedJson.h"

namespace eng {

namespace {

// Counts the nesting while the parser walks the text; stops it at the first level past the cap.
struct DepthCheck : nlohmann::json_sax<nlohmann::json> {
    explicit DepthCheck(int maxDepth) : cap(maxDepth) {}
    int cap, depth = 0;
    bool tooDeep = false;
    std::string error;
    bool Open() {
        // Returning false makes the parser stop at once. With a cap of 2, "[[1]]" reaches depth 2
        // and passes, while the third bracket of "[[[" makes it 3 and ends the walk.
        if (++depth <= cap) return true;
        tooDeep = true;
        return false;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return --depth, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.what();
        return false;
    }
};

}  // namespace

std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string& error, const JsonBounds& bounds) {
    // A text of exactly maxBytes is still accepted.
    if (text.size() > bounds.maxBytes) {
        error = "longer than " + std::to_string(bounds.maxBytes) + " bytes";
        return std::nullopt;
    }
    try {
        DepthCheck check(bounds.maxDepth);
        if (!nlohmann::json::sax_parse(text, &check)) {
            // The walk returns false for both causes; only tooDeep tells them apart, since
            // check.error stays empty when the cap stopped it.
            error = check.tooDeep ? "nested deeper than " + std::to_string(bounds.maxDepth) + " levels"
                                  : "not valid JSON: " + check.error;
            return std::nullopt;
        }
        // Even the non-throwing parse throws on a number too big to hold ("3E33333"): caught below.
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace eng
