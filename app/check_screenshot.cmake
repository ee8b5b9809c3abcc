# Runs the game on a virtual display with --screenshot and checks the picture it wrote: a
# PNG signature, an IHDR chunk of the display's size (the window takes it), and its closing chunk.
# Inputs: XVFB_RUN, BUSRACE, PNG, DATA_DIR, WIDTH, HEIGHT; SCENE (default Sandbox) and a
# SCRIPT that sets the scene up before the picture.
file(REMOVE "${PNG}")
file(REMOVE_RECURSE "${DATA_DIR}")
if(NOT SCENE)
  set(SCENE Sandbox)
endif()
set(script_args)
if(SCRIPT)
  set(script_args --script "${SCRIPT}")
endif()
execute_process(
  COMMAND "${XVFB_RUN}" -a -s "-screen 0 ${WIDTH}x${HEIGHT}x24" "${BUSRACE}" --scene "${SCENE}"
          ${script_args} --screenshot "${PNG}" --data-dir "${DATA_DIR}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "busrace --screenshot failed (${rc}):\n${out}\n${err}")
endif()
if(NOT EXISTS "${PNG}")
  message(FATAL_ERROR "busrace --screenshot wrote no file:\n${out}\n${err}")
endif()

file(READ "${PNG}" head LIMIT 24 HEX)
string(LENGTH "${head}" got)
if(got LESS 48)
  message(FATAL_ERROR "${PNG} is too short to be a PNG")
endif()
string(SUBSTRING "${head}" 0 16 signature)
string(SUBSTRING "${head}" 16 16 ihdr)
string(SUBSTRING "${head}" 32 8 w)
string(SUBSTRING "${head}" 40 8 h)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${PNG} has no PNG signature: ${signature}")
endif()
if(NOT ihdr STREQUAL "0000000d49484452")
  message(FATAL_ERROR "${PNG} does not start with an IHDR chunk: ${ihdr}")
endif()
math(EXPR width "0x${w}")
math(EXPR height "0x${h}")
if(NOT width EQUAL WIDTH OR NOT height EQUAL HEIGHT)
  message(FATAL_ERROR "${PNG} is ${width}x${height}, expected ${WIDTH}x${HEIGHT}")
endif()
# Compressed, so only its end can be checked: the closing IEND chunk, after the pixels.
file(SIZE "${PNG}" size)
math(EXPR tail "${size} - 12")
file(READ "${PNG}" iend OFFSET ${tail} HEX)
if(NOT iend STREQUAL "0000000049454e44ae426082")
  message(FATAL_ERROR "${PNG} does not end with an IEND chunk: ${iend}")
endif()
message(STATUS "${PNG}: ${width}x${height}, ${size} bytes")
