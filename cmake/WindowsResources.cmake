# The resources every Windows program carries (res/windows/): the icon that
# Explorer, the shortcuts and the taskbar show, the manifest (DPI awareness,
# long paths, the supported systems, no elevation) and a version resource
# with the product name and the project's version.
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" DZ_RC_COPYRIGHT LIMIT_COUNT 1 REGEX "^Copyright")

function(dz_windows_resources target description)
  set(DZ_RC_NAME ${target})
  set(DZ_RC_DESCRIPTION "${description}")
  set(DZ_RC_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(DZ_RC_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(DZ_RC_ICON "${PROJECT_SOURCE_DIR}/res/icons/dadezura.ico")
  set(DZ_RC_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/res/windows/dadezura.manifest" "${DZ_RC_MANIFEST}" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/res/windows/program.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc" @ONLY)
  target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  # The resource compiler reads the icon and the manifest when it runs.
  set_property(SOURCE "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc" APPEND PROPERTY OBJECT_DEPENDS
               "${DZ_RC_ICON}" "${DZ_RC_MANIFEST}")
endfunction()
