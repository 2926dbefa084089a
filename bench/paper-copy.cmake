# The editor's paper copy of a test of 1,000 questions: the run, the style sheet, the RTF file.
zelmora_add_bench(paper_copy_bench ${CMAKE_CURRENT_LIST_DIR}/PaperCopyBench.cpp LIBS zelmora_editor_papercopy)
target_compile_definitions(paper_copy_bench PRIVATE ZELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
