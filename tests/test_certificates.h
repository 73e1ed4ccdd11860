// A certificate authority made afresh for a test run, and a certificate it
// signed for the test server on 127.0.0.1: the TLS tests trust the CA
// through CURL_CA_BUNDLE, as a user of a private CA or a company proxy does.
#ifndef SYMLIST_TESTS_TEST_CERTIFICATES_H_
#define SYMLIST_TESTS_TEST_CERTIFICATES_H_

#include <string>

struct TestCertificates {
  std::string caPem;          // the CA's certificate
  std::string serverCertPem;  // for the IP address 127.0.0.1
  std::string serverKeyPem;
};

// Made once per process.
const TestCertificates& testCertificates();

#endif  // SYMLIST_TESTS_TEST_CERTIFICATES_H_
