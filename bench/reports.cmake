zelmora_add_bench(reports_bench ${CMAKE_CURRENT_LIST_DIR}/ReportsBench.cpp
  LIBS zelmora_console_reportlogic zelmora_bench_school)
target_compile_definitions(reports_bench PRIVATE ZELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
