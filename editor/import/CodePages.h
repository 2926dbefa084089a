#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace zelmora {

// Windows code pages to UTF-8 through ICU, one converter kept per code page. Bytes a code page
// does not map become U+FFFD.
class TCodePages {
public:
    TCodePages();
    ~TCodePages();
    TCodePages(const TCodePages&) = delete;
    TCodePages& operator=(const TCodePages&) = delete;

    // Appends `bytes` read in `codePage` (1252 when ICU does not know it) to `out`.
    void Decode(int codePage, std::string_view bytes, std::string& out);

    // The code page of an RTF \fcharset value; 0 when the character set names none.
    static int CharsetCodePage(int charset);

private:
    struct TCloser {
        void operator()(UConverter* converter) const;
    };
    UConverter* Converter(int codePage);

    std::map<int, std::unique_ptr<UConverter, TCloser>> converters_;
};

}  // namespace zelmora
