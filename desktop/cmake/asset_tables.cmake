# `output`, the asset tables of `folder`, generated while building by the
# `asset_table_gen` target and again whenever a file there changes, appears or
# goes; further arguments go to the generator (the descriptor's function name).
function(velbrook_asset_tables folder output)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${folder}/*")
  # The list of files is a dependency too, so that a removed file regenerates.
  string(REPLACE ";" "\n" listing "${files}")
  file(CONFIGURE OUTPUT "${output}.files" CONTENT "${listing}\n" @ONLY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND asset_table_gen "${folder}" "${output}" ${ARGN}
    DEPENDS asset_table_gen ${files} "${output}.files"
    COMMENT "Compressing ${folder} into asset tables"
    VERBATIM)
endfunction()
