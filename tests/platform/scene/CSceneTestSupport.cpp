/*
 * Gives the shared count of living probe nodes its one definition, starting at zero.
 */
#include "CSceneTestSupport.h"

int CProbeNode::s_alive = 0;
