# SOCI 4 with its SQLite 3 back-end, as Debian installs them (no CMake package of their own).
find_path(SOCI_INCLUDE_DIR soci/soci.h REQUIRED)
find_path(SQLITE3_INCLUDE_DIR sqlite3.h REQUIRED)
find_library(SOCI_CORE_LIBRARY soci_core REQUIRED)
find_library(SOCI_SQLITE3_LIBRARY soci_sqlite3 REQUIRED)
find_library(SQLITE3_LIBRARY sqlite3 REQUIRED)

if(NOT TARGET Zelmora::SociSqlite)
  add_library(Zelmora::SociSqlite INTERFACE IMPORTED)
  target_include_directories(Zelmora::SociSqlite INTERFACE ${SOCI_INCLUDE_DIR} ${SQLITE3_INCLUDE_DIR})
  target_link_libraries(Zelmora::SociSqlite INTERFACE
    ${SOCI_SQLITE3_LIBRARY} ${SOCI_CORE_LIBRARY} ${SQLITE3_LIBRARY} ${CMAKE_DL_LIBS})
endif()
