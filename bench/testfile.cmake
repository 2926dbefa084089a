# Loading and saving the test file of a large test.
zelmora_add_bench(testfile_bench TestFileBench.cpp LIBS zelmora_model)
target_compile_definitions(testfile_bench PRIVATE ZELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
