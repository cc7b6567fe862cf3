# Fails when a source of the window program runs an event loop of its own inside a
# handler: waiting is done by remembering what to do and acting on the worker's report.
# -DSOURCE_DIR=<app folder>
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "QEventLoop|processEvents")
  foreach(line IN LISTS lines)
    string(APPEND found "\n${source}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "nested event loops:${found}")
endif()
