# Fails when a shipped setting, a test or play script or a CMake file names a
# network address outside this machine. Nothing the project runs on its own
# may reach past loopback: the backend, the social network and every peer a
# test needs run here.
#
#   cmake -DROOT=<source tree> -P cmake/LoopbackCheck.cmake
#
# Files: everything under assets/config/, every *.script, the shell scripts
# (*.sh) and the CMake files (CMakeLists.txt, *.cmake, CMakePresets.json);
# build folders, .git, this file and its fixtures (cmake/tests/) are left
# out. Addresses: the host of every URL (after its scheme), every IPv4
# literal, the value of a JSON key or a "--set" setting whose name ends in
# Target, Host, Endpoint, Address or Server.
#
# Allowed: 127.0.0.0/8, ::1, localhost, and names under the top-level
# domains reserved as placeholders that never resolve to a host (".example",
# ".invalid", ".test", ".localhost"; example.com, .net and .org). Every other
# name or address fails the check, named with its file.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "loopback check: give the source tree as -DROOT=<dir>")
endif()

# The files to read.
file(GLOB top RELATIVE "${ROOT}" "${ROOT}/*")
set(files "")
foreach(entry IN LISTS top)
  if(entry MATCHES "^(build.*|\\.git|\\.cache)$")
    continue()
  endif()
  if(IS_DIRECTORY "${ROOT}/${entry}")
    file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${entry}/*")
  else()
    set(found "${entry}")
  endif()
  foreach(path IN LISTS found)
    if(path MATCHES "^cmake/tests/" OR path MATCHES "(^|/)build/" OR path STREQUAL "cmake/LoopbackCheck.cmake")
      continue()
    endif()
    if(path MATCHES "^assets/config/" OR path MATCHES "\\.(script|sh|cmake)$"
       OR path MATCHES "(^|/)CMakeLists\\.txt$" OR path MATCHES "(^|/)CMakePresets\\.json$")
      list(APPEND files "${path}")
    endif()
  endforeach()
endforeach()

function(host_allowed host out)
  string(TOLOWER "${host}" h)
  string(REGEX REPLACE "^\\[(.*)\\]$" "\\1" h "${h}")
  string(REGEX REPLACE "\\.$" "" h "${h}")
  if(h STREQUAL "" OR h STREQUAL "localhost" OR h STREQUAL "::1"
     OR h MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$"
     OR h MATCHES "\\.(example|invalid|test|localhost)$"
     OR h MATCHES "(^|\\.)example\\.(com|net|org)$"
     # A CMake or shell variable: the value is checked where it is set.
     OR h MATCHES "^[$@]")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(faults "")
set(key_names "([Tt]arget|[Hh]ost|[Ee]ndpoint|[Aa]ddress|[Ss]erver)")
foreach(path IN LISTS files)
  file(READ "${ROOT}/${path}" text)
  # List separators would split the matches below.
  string(REPLACE ";" " " text "${text}")
  set(hosts "")

  # The host of every URL.
  string(REGEX MATCHALL "[a-zA-Z][a-zA-Z0-9+.-]*://[^/\"' \t\r\n\\(){}<>,|?#]*" urls "${text}")
  foreach(url IN LISTS urls)
    string(REGEX REPLACE "^[^:]*://" "" host "${url}")
    string(REGEX REPLACE "^.*@" "" host "${host}") # user info
    if(host MATCHES "^\\[")
      string(REGEX REPLACE "^(\\[[^]]*\\]).*$" "\\1" host "${host}")
    else()
      string(REGEX REPLACE ":.*$" "" host "${host}") # the port
    endif()
    list(APPEND hosts "${host}")
  endforeach()

  # Every IPv4 literal.
  string(REGEX MATCHALL "(^|[^0-9.])[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+([^0-9.]|$)" quads "${text}")
  foreach(quad IN LISTS quads)
    string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+" host "${quad}")
    list(APPEND hosts "${host}")
  endforeach()

  # Host-naming keys in JSON and "--set" settings.
  string(REGEX MATCHALL "\"[A-Za-z]*${key_names}\"[ \t]*:[ \t]*\"[^\"]*\"" pairs "${text}")
  string(REGEX MATCHALL "--set[ \t=]+[A-Za-z._]*${key_names}=[^ \t\r\n\"'()]*" sets "${text}")
  foreach(pair IN LISTS pairs sets)
    string(REGEX REPLACE "^\"[A-Za-z]*\"[ \t]*:[ \t]*\"" "" value "${pair}")
    string(REGEX REPLACE "^--set[ \t=]+[A-Za-z._]*=" "" value "${value}")
    string(REGEX REPLACE "\"$" "" value "${value}")
    if(value MATCHES "://")
      continue() # a URL: its host is read above
    endif()
    # "host:port", "[v6]:port" or a bare host.
    if(value MATCHES "^\\[")
      string(REGEX REPLACE "^(\\[[^]]*\\]).*$" "\\1" host "${value}")
    elseif(value MATCHES "^[^:]*:[0-9]*$")
      string(REGEX REPLACE ":[0-9]*$" "" host "${value}")
    else()
      set(host "${value}")
    endif()
    list(APPEND hosts "${host}")
  endforeach()

  list(REMOVE_DUPLICATES hosts)
  foreach(host IN LISTS hosts)
    host_allowed("${host}" ok)
    if(NOT ok)
      list(APPEND faults "${path}: ${host}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " listing)
  message(FATAL_ERROR "loopback check: addresses outside this machine:\n  ${listing}")
endif()
list(LENGTH files count)
message(STATUS "loopback check: ${count} files name no address outside loopback")
