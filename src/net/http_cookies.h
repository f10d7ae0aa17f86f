#pragma once
// What httpFetch does with a response's header block once the exchange is over:
// the block handed to the caller, the cookies it sets, and the merge of those
// cookies into the caller's cookie text. Pure text functions.

#include <string>

namespace btseeker::net::detail {

// The raw block with every "Set-Cookie" name, in any letter case, written as
// "Set-Cookie".
std::string responseHeaderBlock(const std::string &rawHeaders);

// name=value pairs of the Set-Cookie lines, without their attributes, joined by "; ".
std::string cookiesOf(const std::string &responseHeaders);

// The server's cookies first, then the caller's cookies it did not set; deleted
// cookies and repeated items are left out. Both texts lose their spaces; the
// merge is written back to sendCookies.
void mergeCookies(std::string &sendCookies, std::string &receivedCookies);

}  // namespace btseeker::net::detail
