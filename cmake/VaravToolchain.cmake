# Build-speed choices that leave the programs as they are: the linker, the depth of debug info and
# unity batches.

# ld.lld links the large sanitizer programs several times faster than ld.bfd; without it the
# compiler's default linker stays.
option(VARAV_USE_LLD "Link with ld.lld when the compiler can use it" ON)
if(VARAV_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" VARAV_HAVE_LLD)
  if(VARAV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# "lines" keeps only the line tables: sanitizer reports still name file and line (and the inlined
# frames), at a fraction of the compile and link work of full debug info.
set(VARAV_DEBUG_INFO "full" CACHE STRING "Debug info of builds that have it: full or lines")
set_property(CACHE VARAV_DEBUG_INFO PROPERTY STRINGS full lines)
if(VARAV_DEBUG_INFO STREQUAL "lines")
  add_compile_options(-g1)
elseif(NOT VARAV_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "VARAV_DEBUG_INFO is full or lines, not ${VARAV_DEBUG_INFO}")
endif()
