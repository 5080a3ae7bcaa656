# Copies the build's Managed folder (SOURCE) into each data folder of DESTINATIONS (a ;-list), as a
# folder of its own: a link an older build made there is removed first, or the copy would land in
# the folder it names.
foreach(destination IN LISTS DESTINATIONS)
  if(IS_SYMLINK "${destination}/Managed")
    file(REMOVE "${destination}/Managed")
  endif()
  file(COPY "${SOURCE}/" DESTINATION "${destination}/Managed")
endforeach()
