# tv_engine: the live audio engine (AudioOperations) on RtAudio and Qt Core,
# on top of the signal chain (tv_chain) and the settings store (tv_settings).
if(NOT TARGET tv_chain OR NOT TARGET tv_settings)
  return()
endif()

add_library(tv_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AudioApi.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioApi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioOperations.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CycleTimeLog.h
  ${CMAKE_CURRENT_LIST_DIR}/CycleTimeLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SampleTap.h
  ${CMAKE_CURRENT_LIST_DIR}/WavHeaderRefresher.h
  ${CMAKE_CURRENT_LIST_DIR}/WavHeaderRefresher.cpp
)
set_target_properties(tv_engine PROPERTIES AUTOMOC ON)
target_include_directories(tv_engine PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tv_engine PUBLIC tv_chain tv_settings Qt5::Core PkgConfig::RTAUDIO)
