# Rendering the server's pages with the default style sheet.
zelmora_add_bench(page_render_bench ${CMAKE_CURRENT_LIST_DIR}/PageRenderBench.cpp LIBS zelmora_server)
target_compile_definitions(page_render_bench PRIVATE ZELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
