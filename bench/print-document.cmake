# The print-document writer on a paper copy of 1,000 questions: layout, RTF and plain text.
zelmora_add_bench(print_document_bench ${CMAKE_CURRENT_LIST_DIR}/PrintDocumentBench.cpp LIBS zelmora_print)
target_compile_definitions(print_document_bench PRIVATE ZELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
