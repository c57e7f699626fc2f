#pragma once
#include <string>
#include <vector>

// The sample ad service (the real skypop-ad-service binary) on 127.0.0.1 at a free port, for the length of a
// test: started with the given options, its base address read from its first line, stopped by closing its
// input. Everything it logs goes to a file that a test may read.
class AdService {
public:
    explicit AdService(const std::vector<std::string>& options);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    const std::string& Url() const { return url_; }
    // The catalogue requests it answered so far.
    int Requests() const;
    // Stops it now (a test of a service that went away).
    void Stop();

private:
    int pid_ = -1;
    int input_ = -1;
    std::string url_, logPath_;
};

// A folder of its own under /tmp, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A certificate authority and a server certificate for 127.0.0.1 that it signed, made with openssl.
struct TestCertificates {
    explicit TestCertificates(const std::string& folder);
    std::string caFile, certFile, keyFile;
    bool ok = false;
};

// Copies of the sample catalogue's pictures, and an Ads.json written by the test.
void WritePictures(const std::string& folder);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
