# qvl_embed_binary(target file name): compiles the bytes of `file` into `target` as
#   extern const unsigned char name[]; extern const std::size_t name_size;
# in the C++ namespace `qvl_embedded`, remade whenever the file changes. Pure CMake, so a cross-build needs no
# tool of the build machine.
function(qvl_embed_binary target file name)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -DNAME=${name} -P ${QVL_EMBED_SCRIPT}
    DEPENDS ${file} ${QVL_EMBED_SCRIPT}
    COMMENT "Embedding ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
set(QVL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_binary.cmake)
