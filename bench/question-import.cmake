# Importing a marked-up RTF document of about 100 pages with pictures into a test.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_LIBPNG REQUIRED IMPORTED_TARGET libpng)
zelmora_add_bench(question_import_bench QuestionImportBench.cpp LIBS zelmora_editor_import PkgConfig::BENCH_LIBPNG)
