# Packs the build into a fresh DEB_DIR for the package tests:
#   cmake -DCPACK=<cpack> -DDEB_DIR=<folder> -DCONFIG=<build>/CPackConfig.cmake -P PackDeb.cmake
file(REMOVE_RECURSE ${DEB_DIR})
execute_process(COMMAND ${CPACK} -G DEB -B ${DEB_DIR} --config ${CONFIG} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed: ${result}")
endif()
