/*
 * Holds the board's state and announces changes to it: the setters that raise an event store first
 * and dispatch last, so a listener reading the model back finds the new value.
 */
#include "screens/boardScreen/model/BoardModel.h"

#include <utility>

#include "utils/managers/AppManager.h"
#include "utils/managers/LocalStorageManager.h"

namespace pimora {

BoardModel::BoardModel() = default;

BoardModel::~BoardModel() = default;

void BoardModel::setContentVO(std::shared_ptr<ContentVO> contentVO) {
  _contentVO = std::move(contentVO);
}

void BoardModel::setProgress(double progress) {
  _progress = progress;
  dispatchEvent(PROGRESS_CHANGED);
}

void BoardModel::setPaintingMode(unsigned paintingMode) {
  _paintingMode = paintingMode;
  LocalStorageManager::getInstance().setData(AppManager::PAINTING_MODE, paintingMode);
  // Nothing is written after the dispatch, so a mode set by a listener is not overwritten.
  dispatchEvent(PAINTING_MODE_CHANGED);
}

void BoardModel::setSpeedUp(bool speedUp) {
  _speedUp = speedUp;
  dispatchEvent(SPEED_UP_CHANGED);
}

}  // namespace pimora
