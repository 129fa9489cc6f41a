// Finding the latest release of the user-interface package and installing it
// into the Data folder. Neither touches the document nor takes its lock.
#pragma once

#include "service/operation.h"
#include "update/release_config.h"

// GET /api/check_update: the latest release of config's repository (over
// HTTPS, the certificate verified, 5 s time-out): ok, latest, notes, url, the
// first ".zip" asset's zip_url, and the installed version as current. Every
// failure answers status 200 with ok false and error.
Answer api_check_update(const Request& request, const UpdateConfig& config);

// POST /api/update/download: downloads zip_url (only an HTTPS asset address of
// config's repository, at most 100 MiB, 60 s time-out), installs the archive's
// members into Data/, writes a non-empty text new_version into the version
// file, and answers ok, extracted (the installed paths in order) and message.
// The new Data folder is built beside the old one and takes its place in one
// step. No zip_url: 400, ok false. A failed download or install: 500, ok
// false, with the Data folder as it was.
Answer api_download_update(const Request& request, const UpdateConfig& config);
