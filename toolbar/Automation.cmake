# Strimlet's automation side: the type library compiled from our own definition, the library's
# resources (type library, toolbox bitmap, version block) in its ".ole_resources" section.
set(strimlet_idl ${CMAKE_CURRENT_SOURCE_DIR}/typelib)
set(strimlet_gen ${CMAKE_CURRENT_BINARY_DIR}/typelib)
file(MAKE_DIRECTORY ${strimlet_gen})

add_custom_command(OUTPUT ${strimlet_gen}/StrimletProj.compiled.tlb
  COMMAND ${KZR_WIDL} --nostdinc -I ${KZR_OLE_IDL_DIR} -L ${KZR_OLE_TLB_DIR} -t --win32
          -o ${strimlet_gen}/StrimletProj.compiled.tlb ${strimlet_idl}/StrimletProj.idl
  DEPENDS ${strimlet_idl}/StrimletProj.idl ${KZR_OLE_IDL_DIR}/automation.idl ${KZR_OLE_TLB_DIR}/stdole2.tlb
  WORKING_DIRECTORY ${strimlet_gen}
  COMMENT "Compiling the StrimletProj type library")
# The event interface is versioned and nonextensible, derives from IDispatch, and comes last
# although the control's class names it first: the IDL compiler expresses none of these. The
# compiler's build time gives way to the source's.
set(STRIMLET_TYPELIB_PATCH --type __Strimlet 1.0 0x1090 --move __Strimlet 8 --unname-retvals _Strimlet
    --dispatch-base __Strimlet --build-time ${KZR_SOURCE_DATE_EPOCH} CACHE INTERNAL "")
add_custom_command(OUTPUT ${strimlet_gen}/StrimletProj.tlb
  COMMAND oletool patch-typelib ${strimlet_gen}/StrimletProj.compiled.tlb ${strimlet_gen}/StrimletProj.tlb
          ${STRIMLET_TYPELIB_PATCH}
  DEPENDS oletool ${strimlet_gen}/StrimletProj.compiled.tlb)

# The control's contract for both sides: the IDL compiler's header (identities, interface
# layouts) and the member ids read back from the library it serves. Hosts take it through
# strimlet_contract and never link the control library.
add_custom_command(OUTPUT ${strimlet_gen}/StrimletProj.h
  COMMAND ${KZR_WIDL} --nostdinc -I ${KZR_OLE_IDL_DIR} -h --win32
          -o ${strimlet_gen}/StrimletProj.h ${strimlet_idl}/StrimletProj.idl
  DEPENDS ${strimlet_idl}/StrimletProj.idl ${KZR_OLE_IDL_DIR}/automation.idl
  WORKING_DIRECTORY ${strimlet_gen}
  COMMENT "Making the StrimletProj header")
add_custom_command(OUTPUT ${strimlet_gen}/StrimletProjMembers.h
  COMMAND oletool member-ids ${strimlet_gen}/StrimletProj.tlb ${strimlet_gen}/StrimletProjMembers.h
          strimlet
  DEPENDS oletool ${strimlet_gen}/StrimletProj.tlb
  COMMENT "Making the StrimletProj member ids")
add_custom_target(strimlet_contract_headers
  DEPENDS ${strimlet_gen}/StrimletProj.h ${strimlet_gen}/StrimletProjMembers.h)
add_library(strimlet_contract INTERFACE)
target_include_directories(strimlet_contract INTERFACE ${strimlet_idl} ${strimlet_gen}
                           ${PROJECT_SOURCE_DIR}/platform/ole/idl)
target_link_libraries(strimlet_contract INTERFACE platform_ole)
add_dependencies(strimlet_contract strimlet_contract_headers)
target_link_libraries(strimlet_objects PUBLIC strimlet_contract)

add_custom_command(OUTPUT ${strimlet_gen}/version.bin
  COMMAND oletool version-block ${strimlet_gen}/version.bin 1.0.0.0 1.0.0.0
          FileVersion=1.00 ProductVersion=1.00 ProductName=Strimlet InternalName=Strimlet
          OriginalFilename=Strimlet.ocx OLESelfRegister=
  DEPENDS oletool)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/StrimletResources.cpp
  COMMAND oletool resources ${CMAKE_CURRENT_BINARY_DIR}/StrimletResources.cpp
          TYPELIB:1:${strimlet_gen}/StrimletProj.tlb
          BITMAP:30000:${CMAKE_CURRENT_SOURCE_DIR}/res/Toolbox.bmp:14
          VERSION:1:${strimlet_gen}/version.bin
  DEPENDS oletool ${strimlet_gen}/StrimletProj.tlb ${strimlet_gen}/version.bin ${CMAKE_CURRENT_SOURCE_DIR}/res/Toolbox.bmp)
target_sources(strimlet_objects PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/StrimletResources.cpp)
add_dependencies(strimlet_objects ole_standard_typelib)

# The layers linked in stay private to the library: only STRIMLET_EXPORT symbols are exported.
target_link_options(strimlet PRIVATE -Wl,--exclude-libs,ALL)
