# tv_engine: the live audio engine (AudioEngine and its parts) on RtAudio
# and Qt Core, on top of the signal chain (tv_chain). It takes the stream
# parameters it is given and knows nothing of the settings store.
if(NOT TARGET tv_chain)
  return()
endif()

add_library(tv_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AudioApi.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioApi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/AudioEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LatencyReport.h
  ${CMAKE_CURRENT_LIST_DIR}/LatencyReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChainLatencyPlan.h
  ${CMAKE_CURRENT_LIST_DIR}/ChainLatencyPlan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Player.h
  ${CMAKE_CURRENT_LIST_DIR}/Player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Recorder.h
  ${CMAKE_CURRENT_LIST_DIR}/Recorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StreamSession.h
  ${CMAKE_CURRENT_LIST_DIR}/StreamSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JackShutdownHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/JackShutdownHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoundTripMeasurement.h
  ${CMAKE_CURRENT_LIST_DIR}/RoundTripMeasurement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StreamFailure.h
  ${CMAKE_CURRENT_LIST_DIR}/StreamDiagnosis.h
  ${CMAKE_CURRENT_LIST_DIR}/StreamDiagnosis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CycleTimeLog.h
  ${CMAKE_CURRENT_LIST_DIR}/CycleTimeLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WavHeaderRefresher.h
  ${CMAKE_CURRENT_LIST_DIR}/WavHeaderRefresher.cpp
)
set_target_properties(tv_engine PROPERTIES AUTOMOC ON)
target_include_directories(tv_engine PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tv_engine PUBLIC tv_chain Qt5::Core PkgConfig::RTAUDIO Threads::Threads)
# Where JACK's headers are at hand the engine takes the server's shutdown
# notice from RtAudio (see JackShutdownHandler.h).
if(TARGET PkgConfig::JACK)
  target_link_libraries(tv_engine PRIVATE PkgConfig::JACK)
  target_compile_definitions(tv_engine PRIVATE TV_HAVE_JACK)
endif()
