# Debian packages with CPack: `cpack --config build/CPackConfig.cmake` (or the `package` target) makes one
# package per component. Library dependencies come from dpkg-shlibdeps over the installed programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR Quorvel)
set(CPACK_PACKAGE_CONTACT "${QVL_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client)
if(QVL_DEMO_SERVICE)
  list(APPEND CPACK_COMPONENTS_ALL demo_service)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QVL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.quorvel.cn)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME ${QVL_CLIENT_PACKAGE})
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION education)
# The windows draw their Chinese text in WenQuanYi Zen Hei; Qt finds the font at run time, not by linking.
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS fonts-wqy-zenhei)
# The client loads libcurl on its first request rather than linking it, so dpkg-shlibdeps cannot see it; the
# version is the first with the protocol lists by name that the requests set.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_CLIENT_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/client/postrm)
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "desktop client of the Quorvel online course service
The learner signs in, or takes the free trial, browses course rooms, a room's
courses, a course's tree and lesson list, searches a room, and plays lessons in
the course player qvlPlay that this package installs beside the client.")

set(CPACK_DEBIAN_DEMO_SERVICE_PACKAGE_NAME ${QVL_DEMO_SERVICE_PACKAGE})
set(CPACK_DEBIAN_DEMO_SERVICE_PACKAGE_SECTION net)
# The service letters its pictures with a CJK font file that it opens at run time.
set(CPACK_DEBIAN_DEMO_SERVICE_PACKAGE_DEPENDS "fonts-wqy-zenhei | fonts-wqy-microhei")
set(CPACK_COMPONENT_DEMO_SERVICE_DESCRIPTION "reference Quorvel course service on loopback
qvl-demo-service answers every request of the Quorvel course client on a
loopback port from seeded demo accounts, rooms, courses and lessons, so the
client can be tried and tested on one machine.")

include(CPack)
