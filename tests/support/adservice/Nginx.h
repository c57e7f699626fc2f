#pragma once
#include <string>
#include <vector>

struct TestCertificates;

// A real nginx on 127.0.0.1 serving a site folder with the locations of docs/serving.md (taken from that file,
// so that the document cannot drift from what is tested), over HTTPS when certificates are given. It runs as
// one process in the foreground with its prefix, pid, logs and temporary folders in a work folder of the test,
// as the user the tests run as, root included. nginx cannot listen on port 0: a free port is picked, and
// picked again when another process takes it first.
class Nginx {
public:
    Nginx(const std::string& site, const std::string& work, const TestCertificates* tls = nullptr);
    ~Nginx();
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;

    // The base address; empty when nginx did not start, with the reason in Why().
    const std::string& Url() const { return url_; }
    const std::string& Why() const { return why_; }

    struct Answer {
        int status = 0;
        long long bodyBytes = 0;  // the body alone
        long long bytes = 0;      // headers included
    };
    // Every answer so far, in order, from the access log.
    std::vector<Answer> Answers() const;

    // The locations block of docs/serving.md; empty when the file has none.
    static std::string DocumentedLocations();

private:
    bool StartOn(int port, const std::string& site, const TestCertificates* tls);
    void Stop();
    int pid_ = -1;
    std::string work_, url_, why_;
};
