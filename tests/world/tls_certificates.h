// Certificates for the world's TLS listeners, made when the world starts (never kept in
// the tree): a test authority, which the world writes to a file for the client to trust,
// and server certificates that are good, expired, for another host, or signed by an
// authority nobody trusts.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace btseeker::world {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;

struct Identity {
    Key key;
    Certificate certificate;
};

enum class TlsKind { Trusted, Expired, OtherHost, Untrusted };
const char* tlsKindName(TlsKind kind);  // "trusted", "expired", "otherhost", "untrusted"

class TestAuthority {
public:
    // Nothing when OpenSSL cannot make the keys.
    static std::unique_ptr<TestAuthority> make();

    // A server certificate of that kind for 127.0.0.1, ::1 and localhost (only
    // elsewhere.example for OtherHost).
    Identity issue(TlsKind kind);
    // The authority's certificate as PEM, for the client's CA file.
    std::string certificatePem() const;

private:
    Identity m_authority;
    Identity m_stranger;  // an authority of its own that no client trusts
    long m_serial = 1;
};

}  // namespace btseeker::world
