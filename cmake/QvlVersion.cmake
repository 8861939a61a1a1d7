# Every program carries its version as an ELF note (".note.qvl.version", owner "QVL", type 1) holding
# two 32-bit words: the high word is major << 16 | minor, the low word is patch << 16 | build.
# The client reads it back from the file itself, so a program without the note reads as 65535.65535.65535.65535.
set(QVL_VERSION_MS "((${PROJECT_VERSION_MAJOR}u << 16) | ${PROJECT_VERSION_MINOR}u)")
set(QVL_VERSION_LS "((${PROJECT_VERSION_PATCH}u << 16) | ${PROJECT_VERSION_TWEAK}u)")
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_note.c.in ${CMAKE_BINARY_DIR}/generated/version_note.c @ONLY)

function(qvl_embed_version target)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/version_note.c)
endfunction()
