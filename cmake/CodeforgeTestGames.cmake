# Test games: small 65816 programs assembled with Debian's cc65 (ca65,
# ld65) at build time, each with ld65's debug file beside it for its labels.
# codeforge_assemble_game(NAME SOURCE CONFIG) makes games/NAME.sfc and
# games/NAME.dbg in the build tree, and the target game_NAME.
find_program(CODEFORGE_CA65 ca65 REQUIRED)
find_program(CODEFORGE_LD65 ld65 REQUIRED)

function(codeforge_assemble_game name source config)
  # Made once, by the first folder that asks (the tests, or the benchmarks).
  if(TARGET game_${name})
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/games)
  add_custom_command(
    OUTPUT ${dir}/${name}.sfc ${dir}/${name}.dbg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CODEFORGE_CA65} -g -o ${dir}/${name}.o ${source}
    COMMAND ${CODEFORGE_LD65} -C ${config} -o ${dir}/${name}.sfc --dbgfile ${dir}/${name}.dbg
            ${dir}/${name}.o
    DEPENDS ${source} ${config}
    VERBATIM)
  add_custom_target(game_${name} DEPENDS ${dir}/${name}.sfc ${dir}/${name}.dbg)
endfunction()
