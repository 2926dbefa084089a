zelmora_add_bench(style_sheet_bench ${CMAKE_CURRENT_LIST_DIR}/StyleSheetBench.cpp LIBS zelmora_style_renderer)
target_compile_definitions(style_sheet_bench PRIVATE
  ZELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  ZELMORA_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
