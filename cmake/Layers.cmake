# The libraries in layers that point one way:
#
#   dsp -> chain -> engine -> settings / display -> app
#                  ui (the message-box seam) -> settings, app
#                  practice (clients and the practice log, Qt SQL) -> app
#   tools (the renderer) stands on chain alone.
#
# A library may link libraries of its own layer and of the layers listed as
# below it; configuring fails when one links a layer above it or beside it
# (settings and display know nothing of each other), so a shortcut across the
# layers is caught before anything is built.

set(_tv_layer_of
  tv_dsp=dsp
  tv_chain=chain
  tv_engine=engine
  tv_prompt=ui
  tv_settings=settings tv_options=settings
  tv_practice=practice
  tv_widgets=display tv_plots=display
  tv_help=app tv_options_dialog=app tv_app=app tonvera-pro=app
  tv_render=tools tonvera-render=tools)

set(_tv_below_dsp "")
set(_tv_below_chain dsp)
set(_tv_below_engine dsp chain)
set(_tv_below_ui "")
set(_tv_below_settings dsp chain engine ui)
set(_tv_below_display dsp chain)
set(_tv_below_practice "")
set(_tv_below_app dsp chain engine ui settings display practice)
set(_tv_below_tools dsp chain)

function(_tv_layer_lookup name out)
  set(${out} "" PARENT_SCOPE)
  foreach(pair IN LISTS _tv_layer_of)
    string(REPLACE "=" ";" kv ${pair})
    list(GET kv 0 key)
    list(GET kv 1 value)
    if(key STREQUAL name)
      set(${out} ${value} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(tv_check_layers)
  set(problems "")
  foreach(pair IN LISTS _tv_layer_of)
    string(REPLACE "=" ";" kv ${pair})
    list(GET kv 0 target)
    list(GET kv 1 layer)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    set(linked "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND linked ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND linked ${interface})
    endif()
    list(REMOVE_DUPLICATES linked)
    foreach(lib IN LISTS linked)
      _tv_layer_lookup("${lib}" other)
      if(other STREQUAL "" OR other STREQUAL layer)
        continue()
      endif()
      list(FIND _tv_below_${layer} ${other} allowed)
      if(allowed EQUAL -1)
        list(APPEND problems "${target} (${layer}) links ${lib} (${other})")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "A library links a layer above or beside its own:\n  ${text}")
  endif()
endfunction()
