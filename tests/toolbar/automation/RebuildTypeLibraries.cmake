# Compiles the type libraries again from the same source, as the build does, and requires the
# very bytes the build made: nothing of the time or place of a build may end up in them.
# cmake -DWIDL= -DOLETOOL= -DOLE_IDL= -DSTRIMLET_IDL= -DOUT= -DBUILT_STDOLE= -DBUILT_STRIMLET=
#       "-DPATCH=<patch-typelib options>" "-DEPOCH=<build time>" -P RebuildTypeLibraries.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()
run(${WIDL} --nostdinc -I ${OLE_IDL} -t --win32 -o ${OUT}/stdole2.tlb ${OLE_IDL}/stdole2.idl)
run(${OLETOOL} patch-typelib ${OUT}/stdole2.tlb ${OUT}/stdole2.tlb --build-time ${EPOCH})
run(${WIDL} --nostdinc -I ${OLE_IDL} -L ${OUT} -t --win32 -o ${OUT}/StrimletProj.compiled.tlb
    ${STRIMLET_IDL}/StrimletProj.idl)
run(${OLETOOL} patch-typelib ${OUT}/StrimletProj.compiled.tlb ${OUT}/StrimletProj.tlb ${PATCH})
foreach(pair "${BUILT_STDOLE}|${OUT}/stdole2.tlb" "${BUILT_STRIMLET}|${OUT}/StrimletProj.tlb")
  string(REPLACE "|" ";" files "${pair}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${files} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "rebuilt from the same source, the bytes differ: ${files}")
  endif()
endforeach()
