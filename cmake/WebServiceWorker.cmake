# Writes the page's service worker, site/service-worker.js, from web/service-worker.js: the list
# of the page's files and a version hashed from their contents, so each build has a cache of its own.
#
#   cmake -DSITE=<site folder> -DTEMPLATE=<web/service-worker.js> -DFILES=a,b,... -P WebServiceWorker.cmake
foreach(variable SITE TEMPLATE FILES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "WebServiceWorker.cmake: -D${variable} is missing")
  endif()
endforeach()

string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(quoted "'./'")
foreach(file IN LISTS FILES)
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "WebServiceWorker.cmake: ${SITE}/${file} is missing")
  endif()
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 STICKFIGHT_WEB_VERSION)
set(STICKFIGHT_WEB_FILES "${quoted}")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
