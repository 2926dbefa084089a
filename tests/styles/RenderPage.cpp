// zelmora-render-page: writes the HTML of one page document as the default style renders it, for the
// browser checks of the pages and for looking at them by hand.
//
//   zelmora-render-page PAGE.xml|- [name=value ...]
//
// "-" reads the page document from standard input; each name=value is a style sheet parameter.

#include "tests/styles/StyleRenderer.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: zelmora-render-page PAGE.xml|- [name=value ...]\n";
        return 2;
    }
    try {
        zelmora::testing::StyleRenderer::Params params;
        for (int i = 2; i < argc; ++i) {
            const std::string pair = argv[i];
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos) {
                std::cerr << "zelmora-render-page: a parameter needs name=value, not '" << pair << "'\n";
                return 2;
            }
            params.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        }
        zelmora::testing::StyleRenderer style(ZELMORA_DEFAULT_STYLE);
        const std::string page = argv[1];
        const std::string html =
            page == "-" ? style.RenderText(std::string(std::istreambuf_iterator<char>(std::cin), {}), params)
                        : style.RenderFile(page, params);
        for (const std::string& message : style.Messages())
            std::cerr << "zelmora-render-page: " << message << '\n';
        std::cout << html;
        return style.Messages().empty() ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        std::cerr << "zelmora-render-page: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
