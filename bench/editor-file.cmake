# The editor's open and save of a test file: archive, working folder and the full parser path.
zelmora_add_bench(editor_file_bench EditorFileBench.cpp LIBS zelmora_editor_main)
target_compile_definitions(editor_file_bench PRIVATE ZELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
