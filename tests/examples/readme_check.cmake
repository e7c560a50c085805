# Checks that the README shows the file as it is: its text as one code block,
# every line but the empty ones indented by four spaces.
file(READ ${README} readme)
file(READ ${SHOWN} text)
string(REGEX REPLACE "\n+$" "" text "${text}")
string(REGEX REPLACE "\n([^\n])" "\n    \\1" text "${text}")
string(FIND "${readme}" "\n    ${text}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not show ${SHOWN} as it is")
endif()
