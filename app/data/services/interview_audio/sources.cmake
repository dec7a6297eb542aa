target_sources(app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/interview_audio_frame_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_audio_frame_codec.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_audio_packet.h
  ${CMAKE_CURRENT_LIST_DIR}/interview_audio_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interview_audio_source.h
  ${CMAKE_CURRENT_LIST_DIR}/wav_pcm16_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wav_pcm16_encoder.h
)
