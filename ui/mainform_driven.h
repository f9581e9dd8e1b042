// SPDX-License-Identifier: MIT
// The main window with its controls in reach, for programs that drive it
// through them as its user does: the window tests, the window benchmark and
// the screenshot generator. The program itself uses TMainForm, whose controls
// are its own business.
#pragma once

#include "ui/mainform.h"

namespace korvelan {

// It adds no state and overrides nothing: it is the same window, with every
// control public.
class DrivenMainForm : public TMainForm {
public:
    using TMainForm::TMainForm;

    using TMainForm::About1;
    using TMainForm::Bevel;
    using TMainForm::Blockade;
    using TMainForm::CalculateCm;
    using TMainForm::CheckBox1;
    using TMainForm::Client;
    using TMainForm::Comment;
    using TMainForm::Cool;
    using TMainForm::DaoBack;
    using TMainForm::DaoForvard;
    using TMainForm::Daons1;
    using TMainForm::DaonsTable;
    using TMainForm::DaoPhi;
    using TMainForm::DaoPhi1;
    using TMainForm::DaoPsi;
    using TMainForm::DaoPsi1;
    using TMainForm::DaoStop;
    using TMainForm::DaoTeta;
    using TMainForm::DaoTeta1;
    using TMainForm::Down1;
    using TMainForm::DtLabel;
    using TMainForm::EditCalPart1;
    using TMainForm::EditCalPart2;
    using TMainForm::EditCalPart3;
    using TMainForm::EditCalPart4;
    using TMainForm::EditDT;
    using TMainForm::EditSpeedCm;
    using TMainForm::EditVectorCm;
    using TMainForm::EGravons;
    using TMainForm::Exit1;
    using TMainForm::ExportImage1;
    using TMainForm::File1;
    using TMainForm::FitWorld1;
    using TMainForm::FName;
    using TMainForm::Follow1;
    using TMainForm::FullSpeed1;
    using TMainForm::Go;
    using TMainForm::Help0;
    using TMainForm::Help1;
    using TMainForm::Images;
    using TMainForm::Label1;
    using TMainForm::LargeGravons1;
    using TMainForm::Left1;
    using TMainForm::LTime;
    using TMainForm::Manager1;
    using TMainForm::MoveToCenter;
    using TMainForm::New1;
    using TMainForm::Null00;
    using TMainForm::Open1;
    using TMainForm::PageControl;
    using TMainForm::Pan;
    using TMainForm::Panel1;
    using TMainForm::PEGravons;
    using TMainForm::PESGravons;
    using TMainForm::Plots1;
    using TMainForm::PolHelp;
    using TMainForm::RadioGroup1;
    using TMainForm::RecordTrajectory1;
    using TMainForm::ResetCm;
    using TMainForm::ResetView1;
    using TMainForm::Revert1;
    using TMainForm::Right1;
    using TMainForm::Run1;
    using TMainForm::RunPasses1;
    using TMainForm::RusHelp;
    using TMainForm::Save1;
    using TMainForm::Saveas1;
    using TMainForm::ShapeLime;
    using TMainForm::ShapeRed;
    using TMainForm::ShowList;
    using TMainForm::ShowNumbersOfPoints;
    using TMainForm::ShowSpin;
    using TMainForm::SinglePass1;
    using TMainForm::Speed1;
    using TMainForm::Speed10;
    using TMainForm::Speed100;
    using TMainForm::Speed1000;
    using TMainForm::Spiral1;
    using TMainForm::StopCm;
    using TMainForm::TabSheet1;
    using TMainForm::TabSheet2;
    using TMainForm::Timer;
    using TMainForm::TrackBar;
    using TMainForm::Trails1;
    using TMainForm::Up1;
    using TMainForm::View1;
};

}  // namespace korvelan
