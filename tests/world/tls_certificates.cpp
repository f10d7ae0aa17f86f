#include "tls_certificates.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace btseeker::world {

namespace {

constexpr long kDay = 24 * 60 * 60;

bool addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `key` named `commonName`, valid from `fromSeconds` to `toSeconds`
// around now, signed by the issuer (itself when issuer is null).
Certificate makeCertificate(EVP_PKEY* key, const char* commonName, long serial,
                            long fromSeconds, long toSeconds, const Identity* issuer,
                            const char* altNames)
{
    Certificate certificate(X509_new());
    if (!certificate) return nullptr;
    X509* c = certificate.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(c), toSeconds);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* issuerCertificate = issuer ? issuer->certificate.get() : c;
    X509_set_issuer_name(c, X509_get_subject_name(issuerCertificate));
    bool ok = addExtension(c, issuerCertificate, NID_subject_key_identifier, "hash") &&
              addExtension(c, issuerCertificate, NID_authority_key_identifier, "keyid:always");
    if (issuer == nullptr) {
        ok = ok && addExtension(c, c, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(c, issuerCertificate, NID_basic_constraints, "CA:FALSE") &&
             addExtension(c, issuerCertificate, NID_ext_key_usage, "serverAuth") &&
             addExtension(c, issuerCertificate, NID_subject_alt_name, altNames);
    }
    EVP_PKEY* signer = issuer ? issuer->key.get() : key;
    if (!ok || X509_sign(c, signer, EVP_sha256()) == 0) return nullptr;
    return certificate;
}

Identity makeAuthority(const char* name)
{
    Identity authority{Key(EVP_EC_gen("P-256")), nullptr};
    if (authority.key)
        authority.certificate =
            makeCertificate(authority.key.get(), name, 1, -kDay, 30 * kDay, nullptr, nullptr);
    return authority;
}

}  // namespace

const char* tlsKindName(TlsKind kind)
{
    switch (kind) {
    case TlsKind::Trusted: return "trusted";
    case TlsKind::Expired: return "expired";
    case TlsKind::OtherHost: return "otherhost";
    case TlsKind::Untrusted: return "untrusted";
    }
    return "";
}

std::unique_ptr<TestAuthority> TestAuthority::make()
{
    auto authority = std::unique_ptr<TestAuthority>(new TestAuthority);
    authority->m_authority = makeAuthority("btseeker test authority");
    authority->m_stranger = makeAuthority("btseeker untrusted authority");
    if (!authority->m_authority.certificate || !authority->m_stranger.certificate) return nullptr;
    return authority;
}

Identity TestAuthority::issue(TlsKind kind)
{
    const char* const localNames = "DNS:localhost,IP:127.0.0.1,IP:::1";
    Identity server{Key(EVP_EC_gen("P-256")), nullptr};
    if (!server.key) return server;
    const bool expired = kind == TlsKind::Expired;
    server.certificate = makeCertificate(
        server.key.get(), "btseeker world", ++m_serial, expired ? -2 * kDay : -kDay,
        expired ? -kDay : 30 * kDay, kind == TlsKind::Untrusted ? &m_stranger : &m_authority,
        kind == TlsKind::OtherHost ? "DNS:elsewhere.example" : localNames);
    return server;
}

std::string TestAuthority::certificatePem() const
{
    BIO* memory = BIO_new(BIO_s_mem());
    if (memory == nullptr) return {};
    std::string pem;
    if (PEM_write_bio_X509(memory, m_authority.certificate.get()) == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(memory, &data);
        pem.assign(data, static_cast<std::size_t>(size));
    }
    BIO_free(memory);
    return pem;
}

}  // namespace btseeker::world
