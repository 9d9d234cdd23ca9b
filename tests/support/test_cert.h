#pragma once

#include <filesystem>

namespace testsupport {

struct TestCertificate {
    std::filesystem::path certFile; // PEM; also the authority file a client trusts
    std::filesystem::path keyFile;  // PEM, unencrypted
};

// A self-signed certificate for "localhost" and 127.0.0.1 (P-256 key, valid from an hour ago for a
// day), written into `dir` as server.crt and server.key.
TestCertificate makeTestCertificate(const std::filesystem::path& dir);

} // namespace testsupport
