// Pieces shared by the four search sites: reading a search address, choosing the hits of
// one result page, and small HTML helpers.
#pragma once

#include "catalogue.h"
#include "percent_encoding.h"

#include <optional>
#include <string>
#include <vector>

namespace btseeker::world {

// A search address is prefix + keyword (every byte as %XX) + separator + page + suffix.
struct SearchAddress {
    const char* prefix;
    const char* separator;
    const char* suffix;
};

struct SearchRequest {
    std::string keyword;  // decoded bytes (UTF-8 when the client encoded UTF-8)
    long page = 0;        // 0 for a page number that is not a positive number
};

// Reads the raw request target (before the server's own decoding, so that an encoded "/"
// stays inside the keyword). Nothing when the target does not have the address's shape.
std::optional<SearchRequest> parseSearchTarget(const std::string& target,
                                               const SearchAddress& address);
std::string searchHref(const SearchAddress& address, const std::string& keyword, long page);

struct ResultPage {
    std::vector<const CatalogueEntry*> matches;  // everything the keyword finds on the site
    std::vector<const CatalogueEntry*> hits;     // the ones on the requested page
    long page = 0;
    long pageCount = 0;
};
ResultPage resultPage(const Catalogue& catalogue, int source, const SearchRequest& request);
// Page numbers a pager shows around the current page (at most ten).
std::vector<long> pagerNumbers(long current, long pageCount);

std::string escapeHtml(const std::string& text);
// The name HTML-escaped, each occurrence of a keyword word wrapped in open/close tags.
std::string highlighted(const std::string& name, const std::vector<std::string>& words,
                        const std::string& open, const std::string& close);
// A rough kind of the file for the sites' category labels: "视频", "音乐", ...
std::string fileKindLabel(const std::string& name);

// "text/html; charset=utf-8"
extern const char* const kHtmlUtf8;

// Collects a page line by line with the site's own line ending.
class PageWriter {
public:
    explicit PageWriter(const char* lineEnd) : m_lineEnd(lineEnd) { m_text.reserve(32 * 1024); }
    PageWriter& line(const std::string& text)
    {
        m_text += text;
        m_text += m_lineEnd;
        return *this;
    }
    std::string take() { return std::move(m_text); }

private:
    const char* m_lineEnd;
    std::string m_text;
};

}  // namespace btseeker::world
