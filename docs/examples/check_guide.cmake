# Fails unless the guide shows each example file in full, exactly as built.
file(READ ${GUIDE} guide)
foreach(example IN LISTS EXAMPLES)
  file(READ ${example} text)
  string(FIND "${guide}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${GUIDE} does not show ${example} as it stands")
  endif()
endforeach()
