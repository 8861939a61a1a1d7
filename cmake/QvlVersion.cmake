# Every program carries the project version, and the client reads it back from the program file itself, so a
# program without it reads as 65535.65535.65535.65535.
# - On Windows: the version resource (VERSIONINFO), compiled from version.rc.in.
# - Elsewhere: an ELF note (".note.qvl.version", owner "QVL", type 1) holding two 32-bit words: the high word
#   is major << 16 | minor, the low word is patch << 16 | build.
if(WIN32)
  enable_language(RC)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${CMAKE_BINARY_DIR}/generated/version.rc @ONLY)
  set(QVL_VERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/version.rc)
else()
  set(QVL_VERSION_MS "((${PROJECT_VERSION_MAJOR}u << 16) | ${PROJECT_VERSION_MINOR}u)")
  set(QVL_VERSION_LS "((${PROJECT_VERSION_PATCH}u << 16) | ${PROJECT_VERSION_TWEAK}u)")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/version_note.c.in ${CMAKE_BINARY_DIR}/generated/version_note.c @ONLY)
  set(QVL_VERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/version_note.c)
endif()

function(qvl_embed_version target)
  target_sources(${target} PRIVATE ${QVL_VERSION_SOURCE})
endfunction()
