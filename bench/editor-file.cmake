# The editor's open and save of a test file: archive, working folder and the full parser path.
zelmora_add_bench(editor_file_bench EditorFileBench.cpp LIBS zelmora_editor_main zelmora_model_fixtures)
