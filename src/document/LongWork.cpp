#include "document/LongWork.h"

namespace LongWork {

THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

}
