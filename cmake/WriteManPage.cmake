# cmake -DPROGRAM=... -DNAME=... -DTEMPLATE=... -DOUTPUT=... -DVERSION=... -P WriteManPage.cmake
# Runs PROGRAM --help and writes TEMPLATE to OUTPUT with @HELP@ replaced by
# that text, verbatim (no filling, troff's special characters escaped),
# @VERSION@ by VERSION and @DATE@ by the date (SOURCE_DATE_EPOCH when set,
# so a package build writes the same page every time).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status
                ENCODING UTF-8)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status}): no man page for ${NAME}")
endif()
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
# A line starting with . or ' would be read as a request.
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
set(HELP ".nf\n${help}\n.fi")
string(TIMESTAMP DATE "%Y-%m-%d" UTC)
file(READ ${TEMPLATE} page)
string(REPLACE "@HELP@" "${HELP}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@DATE@" "${DATE}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
