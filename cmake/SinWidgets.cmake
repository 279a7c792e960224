# vek_sin_widgets(<target>...): stops the configuration when a target links
# Qt6::Widgets, directly or through the libraries it links (followed
# recursively through LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES, imported
# targets included). Call it after every library is defined.

function(_vek_enlaces target salida)
  set(_vistos ${${salida}})
  foreach(_prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(_libs ${target} ${_prop})
    if(NOT _libs)
      continue()
    endif()
    foreach(_lib ${_libs})
      # $<LINK_ONLY:X> still links X; other generator expressions are left out.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _lib "${_lib}")
      if(_lib MATCHES "^\\$<" OR _lib IN_LIST _vistos)
        continue()
      endif()
      list(APPEND _vistos ${_lib})
      if(TARGET ${_lib})
        _vek_enlaces(${_lib} _vistos)
      endif()
    endforeach()
  endforeach()
  set(${salida} ${_vistos} PARENT_SCOPE)
endfunction()

function(vek_sin_widgets)
  foreach(_t ${ARGN})
    set(_todos)
    _vek_enlaces(${_t} _todos)
    if("Qt6::Widgets" IN_LIST _todos OR "Qt::Widgets" IN_LIST _todos)
      message(FATAL_ERROR
        "${_t} links Qt6::Widgets (through: ${_todos}). "
        "The database, core and engine layers must build without widgets; "
        "move the widget code to a window library.")
    endif()
  endforeach()
endfunction()
