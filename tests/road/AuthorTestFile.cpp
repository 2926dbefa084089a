// road-author: the author's part of the road through the three programs. Packs the prepared test
// (the fixture folder: content.xml and its picture) into a test file as the editor saves one, and
// prints the file's path. A windows-driven author may take its place: it gets the work folder and
// must print the path of the .xtf it saved there.
//
//   road-author WORK_FOLDER

#include "model/archive/ArchiveWriter.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::cerr << "usage: road-author WORK_FOLDER\n";
        return 2;
    }
    try {
        const fs::path work = fs::absolute(argv[1]);
        fs::create_directories(work);
        const fs::path file = work / "general.xtf";
        zelmora::PackFolder(ZELMORA_ROAD_TEST_FOLDER, file);
        std::cout << file.string() << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
