# The Windows program's icons (src/zvrmcm2r.rc, packaging/*.ico made by scripts/make-icons.sh), compiled by
# the MinGW resource compiler into a program: zvr_program_icons(target). The program itself carries them, and
# the test program of the tray icon, whose icon is loaded from the running program's own resources.
enable_language(RC)

function(zvr_program_icons target)
  set(script ${PROJECT_SOURCE_DIR}/src/zvrmcm2r.rc)
  file(GLOB icons ${PROJECT_SOURCE_DIR}/packaging/*.ico)
  # The resource compiler finds the .ico files on its include path; a changed icon rebuilds the resources.
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${icons}")
  target_sources(${target} PRIVATE ${script})
  target_include_directories(${target} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}/packaging>
                                               $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}/src>)
endfunction()
