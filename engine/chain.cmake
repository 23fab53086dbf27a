# tv_chain: the signal chain on its own - the effect processor (delay ring,
# pitch shifter, bypass, pass-through), the gain ramp and the WAV reader and
# writer. Plain C++ on top of dsp/, shared by the live engine and tonvera-render.
if(NOT TARGET tv_dsp)
  return()
endif()

add_library(tv_chain STATIC
  ${CMAKE_CURRENT_LIST_DIR}/EffectProcessor.h
  ${CMAKE_CURRENT_LIST_DIR}/EffectProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockAdapter.h
  ${CMAKE_CURRENT_LIST_DIR}/BlockAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpscFifo.h
  ${CMAKE_CURRENT_LIST_DIR}/SampleTap.h
  ${CMAKE_CURRENT_LIST_DIR}/GainRamp.h
  ${CMAKE_CURRENT_LIST_DIR}/WavStream.h
  ${CMAKE_CURRENT_LIST_DIR}/WavStream.cpp
)
target_include_directories(tv_chain PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tv_chain PUBLIC tv_dsp)
