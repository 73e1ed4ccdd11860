/*
 * Builds a throwaway certificate chain in memory with OpenSSL and hands it out as PEM text. A
 * self-signed CA is made first, since the server certificate takes its issuer name, key identifier
 * and signature from the CA and its key. Both go through the same builder, where a null issuer
 * selects the CA form. The caller gets the two certificates and the server's key; the CA's key is
 * freed once the signing is done.
 */
#include "test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

EVP_PKEY* newKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  check(key != nullptr, "key");
  return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  // X509_add_ext puts a copy at the end (-1), so the original is still ours to free.
  check(ext != nullptr && X509_add_ext(cert, ext, -1) == 1, "extension");
  X509_EXTENSION_free(ext);
}

// A certificate for `subject`'s `key`, signed by `issuerKey` as `issuer`
// (itself when null), valid from a day ago for a year.
X509* newCertificate(const char* commonName, EVP_PKEY* key, long serial,
                     X509* issuer, EVP_PKEY* issuerKey) {
  X509* cert = X509_new();
  check(cert != nullptr, "certificate");
  // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -86400);
  X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName),
                             -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert;
  if (issuer == nullptr) {
    addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Hashes the certificate's public key, so the key must be set before this.
    addExtension(cert, signer, NID_subject_key_identifier, "hash");
  } else {
    addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    // Clients match an IP address against IP entries, not DNS ones.
    addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1");
    addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    // Copied from the issuer's subject key identifier, which the CA branch must have added.
    addExtension(cert, signer, NID_authority_key_identifier, "keyid");
  }
  // The signature covers every field and extension, so it comes last.
  check(X509_sign(cert, issuerKey, EVP_sha256()) > 0, "signature");
  return cert;
}

template <typename Write>
std::string pem(Write write) {
  BIO* bio = BIO_new(BIO_s_mem());
  check(bio != nullptr && write(bio) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // data points into the BIO's own buffer, so the text is copied before the BIO is freed.
  std::string text(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return text;
}

TestCertificates make() {
  EVP_PKEY* caKey = newKey();
  X509* ca = newCertificate("symlist test CA", caKey, 1, nullptr, caKey);
  EVP_PKEY* serverKey = newKey();
  X509* server = newCertificate("127.0.0.1", serverKey, 2, ca, caKey);
  TestCertificates certificates{
      pem([&](BIO* bio) { return PEM_write_bio_X509(bio, ca); }),
      pem([&](BIO* bio) { return PEM_write_bio_X509(bio, server); }),
      pem([&](BIO* bio) {
        // With no cipher given, the key is written unencrypted and needs no passphrase.
        return PEM_write_bio_PrivateKey(bio, serverKey, nullptr, nullptr, 0,
                                        nullptr, nullptr);
      })};
  X509_free(server);
  EVP_PKEY_free(serverKey);
  X509_free(ca);
  EVP_PKEY_free(caKey);
  return certificates;
}

}  // namespace

const TestCertificates& testCertificates() {
  // Initialized on the first call, even with several threads; if make throws, the next call tries
  // again.
  static const TestCertificates certificates = make();
  return certificates;
}
