#pragma once
// A keeper request of one op with no field set.

#include "keeper/keeper_protocol.h"

inline KeeperRequest OpRequest(KeeperOp op)
{
    KeeperRequest request;
    request.op = op;
    return request;
}
