#include "MediaWarmUp.h"

// Media Foundation, Qt's backend on Windows, is part of the system and loads with it.
MediaWarmUp::MediaWarmUp() = default;

MediaWarmUp::~MediaWarmUp() = default;
