# What differs between the compilers the programs are built with, in one place: GCC and Clang on Linux,
# mingw-w64's GCC for Windows, and Visual C++.
if(MSVC)
  # The sources are UTF-8 and hold Chinese string literals: without /utf-8 Visual C++ reads them in the
  # machine's code page (936 on the learners' systems) and mangles them.
  add_compile_options(/utf-8 /W4 /permissive- /Zc:__cplusplus /EHsc /bigobj)
  add_compile_definitions(_CRT_SECURE_NO_WARNINGS)
else()
  add_compile_options(-Wall -Wextra)
endif()

if(MINGW)
  # moc's output and the embedded tables go past the 32,768 sections that a COFF object holds by default.
  add_compile_options(-Wa,-mbig-obj)
  # Static programs: nothing of the compiler's run-time (libstdc++, libgcc, winpthread) needs to lie beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(QVL_SANITIZE)
  # float-cast-overflow is not part of "undefined": a number read from a file cast to an integer needs it.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
endif()
if(QVL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(QVL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# qvl_windows_program(target): on Windows, a program of the desktop (no console window) with the client's icon
# and a manifest that asks for no elevation.
if(WIN32)
  set(QVL_WINDOWS_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/qvlClient.ico)
  set(QVL_WINDOWS_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/qvl.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${CMAKE_BINARY_DIR}/generated/program.rc @ONLY)
endif()
function(qvl_windows_program target)
  if(WIN32)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/program.rc)
    if(MSVC)
      target_sources(${target} PRIVATE ${QVL_WINDOWS_MANIFEST})
    endif()
  endif()
endfunction()
