# Importing a large test archive into the console's test storage, alone and with its appointment.
if(TARGET zelmora_model_fixtures AND TARGET zelmora_console_core)
  zelmora_add_bench(console_import_bench ConsoleImportBench.cpp
    LIBS zelmora_console_core zelmora_console_storage zelmora_database zelmora_model_fixtures)
endif()
