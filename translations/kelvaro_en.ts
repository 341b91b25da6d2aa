<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Kelvaro</name>
    <message>
        <source> 模式A [双图象拼合] </source>
        <translation> Mode A [blend two pictures] </translation>
    </message>
    <message>
        <source>单选框</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source> 背景图象 </source>
        <translation> Background </translation>
    </message>
    <message>
        <source> 叠加图象 </source>
        <translation> Overlay </translation>
    </message>
    <message>
        <source> 蒙板渐变 </source>
        <translation> Gradient </translation>
    </message>
    <message>
        <source> 模式A [预选执行区] </source>
        <translation> Mode A [actions] </translation>
    </message>
    <message>
        <source>选取背景..</source>
        <translation>Background..</translation>
    </message>
    <message>
        <source>选取叠加..</source>
        <translation>Overlay..</translation>
    </message>
    <message>
        <source>请选择设置蒙板渐变模式</source>
        <translation>Choose the mask gradient</translation>
    </message>
    <message>
        <source>从上到下渐变
从左到右渐变
从左上到右下渐变
从右上到左下渐变
从下到上渐变
从右到左渐变
从右下到左上渐变
从左下到右上渐变</source>
        <translation>Top to bottom
Left to right
Top left to bottom right
Top right to bottom left
Bottom to top
Right to left
Bottom right to top left
Bottom left to top right</translation>
    </message>
    <message>
        <source>  模式B [单图象加工] </source>
        <translation>  Mode B [one picture] </translation>
    </message>
    <message>
        <source> 导入图象 </source>
        <translation> Picture </translation>
    </message>
    <message>
        <source> 模式B [预选执行区] </source>
        <translation> Mode B [actions] </translation>
    </message>
    <message>
        <source>选取导入..</source>
        <translation>Import..</translation>
    </message>
    <message>
        <source> 图象生成及特效预览区 </source>
        <translation> Result and effect preview </translation>
    </message>
    <message>
        <source> 初步生成 </source>
        <translation> Composed </translation>
    </message>
    <message>
        <source> 特效预览 </source>
        <translation> Preview </translation>
    </message>
    <message>
        <source> 步骤 1 </source>
        <translation> Step 1 </translation>
    </message>
    <message>
        <source>初步完成
图标样式</source>
        <translation>Compose
the picture</translation>
    </message>
    <message>
        <source> 步骤 2 </source>
        <translation> Step 2 </translation>
    </message>
    <message>
        <source>提交确认
生成图标</source>
        <translation>Confirm,
build icons</translation>
    </message>
    <message>
        <source>Kelvaro 使用指南</source>
        <translation>Kelvaro user guide</translation>
    </message>
    <message>
        <source> 特效设置区 </source>
        <translation> Adjustments </translation>
    </message>
    <message>
        <source>&lt; 重 置 &gt;</source>
        <translation>&lt; Reset &gt;</translation>
    </message>
    <message>
        <source>柔化模糊</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>反色图式</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>锐化清晰</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>灰度图式</source>
        <translation>Greyscale</translation>
    </message>
    <message>
        <source>顺时旋转</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>增加亮度</source>
        <translation>Brighter</translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>降低亮度</source>
        <translation>Darker</translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>选择框</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>当前执行状态：</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>当前无任何模式执行</source>
        <translation>No mode chosen yet</translation>
    </message>
    <message>
        <source> 保存至同名文件夹 </source>
        <translation> Save to a new folder </translation>
    </message>
    <message>
        <source>将已勾选图标存至..</source>
        <translation>Save ticked icons to..</translation>
    </message>
    <message>
        <source> 辅助项目选择 </source>
        <translation> Level icons </translation>
    </message>
    <message>
        <source>打开辅助项目</source>
        <translation>Show levels</translation>
    </message>
    <message>
        <source> Blp画质 [数值越高 画质越好 容量越大] </source>
        <translation> BLP quality [higher: finer and larger] </translation>
    </message>
    <message>
        <source>默认数据为确保性质比的推荐值：</source>
        <translation>The default, best for size and looks:</translation>
    </message>
    <message>
        <source>当前无任何模式执行...</source>
        <translation>No mode chosen yet...</translation>
    </message>
    <message>
        <source> 选取背景 </source>
        <translation> Choose the background </translation>
    </message>
    <message>
        <source> 选取叠加 </source>
        <translation> Choose the overlay </translation>
    </message>
    <message>
        <source> 选取导入 </source>
        <translation> Choose a picture </translation>
    </message>
    <message>
        <source> 保存结果 </source>
        <translation> Save the result </translation>
    </message>
    <message>
        <source>当前执行模式A的操作</source>
        <translation>Working in Mode A</translation>
    </message>
    <message>
        <source>当前执行模式B的操作</source>
        <translation>Working in Mode B</translation>
    </message>
    <message>
        <source>准备执行Blp格式转换！</source>
        <translation>Starting the BLP conversion!</translation>
    </message>
    <message>
        <source>格式转换任务终止！</source>
        <translation>BLP conversion finished!</translation>
    </message>
    <message>
        <source>格式转换失败！</source>
        <translation>BLP conversion failed!</translation>
    </message>
    <message>
        <source>格式转换已中止，未保留任何文件！</source>
        <translation>Conversion stopped, no file kept!</translation>
    </message>
    <message>
        <source>关闭辅助项目</source>
        <translation>Hide levels</translation>
    </message>
    <message>
        <source>所有支持的图象类型</source>
        <translation>All supported pictures</translation>
    </message>
    <message>
        <source>%1 图象</source>
        <translation>%1 pictures</translation>
    </message>
    <message>
        <source> 帮 助</source>
        <translation> Help</translation>
    </message>
    <message>
        <source>按游戏目录结构导出 (ReplaceableTextures)</source>
        <translation>Export in the game&apos;s folders (ReplaceableTextures)</translation>
    </message>
    <message>
        <source>%1 — %2 字节（画质 %3）</source>
        <translation>%1 — %2 bytes (quality %3)</translation>
    </message>
    <message>
        <source>%1 — 无法计算文件大小（画质 %2）</source>
        <translation>%1 — size unknown (quality %2)</translation>
    </message>
    <message>
        <source>%1 — 图标尚未生成</source>
        <translation>%1 — icons not built yet</translation>
    </message>
    <message>
        <source>已勾选 %1 个图标，共 %2 字节</source>
        <translation>%1 icons ticked, %2 bytes in all</translation>
    </message>
    <message>
        <source>已勾选 %1 个图标，部分文件大小无法计算</source>
        <translation>%1 icons ticked, some sizes unknown</translation>
    </message>
    <message>
        <source>图标尚未生成，生成后这里显示BLP文件的大小</source>
        <translation>No icons built yet: once built, this shows the BLP files&apos; size</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>复制工作图片</source>
        <translation>Copy the working picture</translation>
    </message>
    <message>
        <source>粘贴图片</source>
        <translation>Paste a picture</translation>
    </message>
    <message>
        <source>导入图片（模式B）...</source>
        <translation>Import a picture (Mode B)...</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>最近导入的图片</source>
        <translation>Recent pictures</translation>
    </message>
    <message>
        <source>（还没有导入过图片）</source>
        <translation>(no picture imported yet)</translation>
    </message>
    <message>
        <source>%1（模式A 背景）</source>
        <translation>%1 (Mode A background)</translation>
    </message>
    <message>
        <source>%1（模式A 叠加）</source>
        <translation>%1 (Mode A overlay)</translation>
    </message>
    <message>
        <source>%1（模式B）</source>
        <translation>%1 (Mode B)</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>放大查看预览图标（在预览上双击或按回车）</source>
        <translation>Enlarge a preview icon (double-click it, or Enter)</translation>
    </message>
    <message>
        <source>图标放大查看</source>
        <translation>Enlarged icon</translation>
    </message>
    <message>
        <source>种类：%1</source>
        <translation>Kind: %1</translation>
    </message>
    <message>
        <source>文件：%1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>游戏中的路径：%1</source>
        <translation>Path in the game: %1</translation>
    </message>
    <message>
        <source>放大倍数：</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>复制图片</source>
        <translation>Copy image</translation>
    </message>
    <message>
        <source>复制游戏路径</source>
        <translation>Copy game path</translation>
    </message>
    <message>
        <source>保存为PNG...</source>
        <translation>Save as PNG...</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>放大查看：放大</source>
        <translation>Enlarged view: zoom in</translation>
    </message>
    <message>
        <source>放大查看：缩小</source>
        <translation>Enlarged view: zoom out</translation>
    </message>
    <message>
        <source>放大查看：复制图片</source>
        <translation>Enlarged view: copy image</translation>
    </message>
    <message>
        <source>放大查看：复制游戏路径</source>
        <translation>Enlarged view: copy game path</translation>
    </message>
    <message>
        <source>放大查看：保存为PNG</source>
        <translation>Enlarged view: save as PNG</translation>
    </message>
    <message>
        <source>放大查看：关闭</source>
        <translation>Enlarged view: close</translation>
    </message>
    <message>
        <source> 保存图标 </source>
        <translation> Save the icon </translation>
    </message>
    <message>
        <source>PNG图片 (*.png)|*.png</source>
        <translation>PNG pictures (*.png)|*.png</translation>
    </message>
    <message>
        <source>未能保存 %1：%2</source>
        <translation>Could not save %1: %2</translation>
    </message>
    <message>
        <source>导出到地图...</source>
        <translation>Export into map...</translation>
    </message>
    <message>
        <source> 选择要放入图标的地图 </source>
        <translation> Choose the map to put the icons into </translation>
    </message>
    <message>
        <source>地图文件，或文件夹地图中的 war3map.w3i|*.w3x;*.w3m;war3map.w3i</source>
        <translation>Map files, or war3map.w3i in a folder map|*.w3x;*.w3m;war3map.w3i</translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 个图标到地图 %1</source>
        <translation>
            <numerusform>Exported %n icon into map %1</numerusform>
            <numerusform>Exported %n icons into map %1</numerusform>
        </translation>
    </message>
    <message>
        <source>没有勾选任何图标，地图未被改动</source>
        <translation>No icon is ticked; the map was not changed</translation>
    </message>
    <message>
        <source>写入地图 %1 的文件：</source>
        <translation>Files written into the map %1:</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>无法导入图象 %1：%2</source>
        <translation>cannot import %1: %2</translation>
    </message>
    <message>
        <source>以下图标未能导出：</source>
        <translation>These icons were not exported:</translation>
    </message>
    <message>
        <source>剪贴板中的图象</source>
        <translation>the pasted picture</translation>
    </message>
    <message>
        <source>还没有生成任何图标，没有可导出的内容。
请先点击“提交确认&#xa0;生成图标”。</source>
        <translation>No icons have been built yet, so there is nothing to export.
Click “Confirm,&#xa0;build&#xa0;icons” first.</translation>
    </message>
    <message>
        <source>还没有可生成图标的图象。
请先导入图象，再点击“初步完成&#xa0;图标样式”。</source>
        <translation>There is no picture to build icons of yet.
Import a picture, then click “Compose&#xa0;the&#xa0;picture” first.</translation>
    </message>
    <message>
        <source>还没有导入任何图象，无法拼合。
请先在模式A中导入背景与叠加图象，或在模式B中导入一幅图象。</source>
        <translation>No picture has been imported, so there is nothing to compose.
Import a background and an overlay (Mode A) or one picture (Mode B) first.</translation>
    </message>
    <message>
        <source>无法打开使用指南，请在浏览器中打开：
%1</source>
        <translation>cannot open the user guide; open it in a browser:
%1</translation>
    </message>
    <message>
        <source>找不到使用指南 %1，程序的安装可能不完整。</source>
        <translation>the user guide %1 is missing; the installation may be incomplete.</translation>
    </message>
    <message>
        <source>输出文件夹未能创建</source>
        <translation>the output folder was not made</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>无法读取文件</source>
        <translation>cannot read the file</translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>同名文件已存在，未覆盖</source>
        <translation>file exists (use --force to replace it)</translation>
    </message>
    <message>
        <source>目标文件夹不存在</source>
        <translation>its folder does not exist</translation>
    </message>
    <message>
        <source>无法写入文件（磁盘已满或无写入权限）</source>
        <translation>cannot write the file</translation>
    </message>
    <message>
        <source>无法完成文件写入</source>
        <translation>cannot move the finished file into place</translation>
    </message>
    <message>
        <source>文件名不是 UTF-8 编码，无法打开</source>
        <translation>its name is not UTF-8, and only UTF-8 names can be opened</translation>
    </message>
    <message>
        <source>符号链接循环指向自身</source>
        <translation>its symbolic links lead round in a circle</translation>
    </message>
    <message>
        <source>该位置是一个文件夹</source>
        <translation>a folder of that name is there</translation>
    </message>
    <message>
        <source>无法打开文件</source>
        <translation>cannot open the file</translation>
    </message>
    <message>
        <source>文件为空</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>不是 BMP、JPG、PNG、TGA、BLP 或 DDS 图象</source>
        <translation>not a BMP, JPEG, PNG, TGA, BLP or DDS picture</translation>
    </message>
    <message>
        <source>图象文件头已损坏</source>
        <translation>damaged header</translation>
    </message>
    <message>
        <source>图象数据不完整</source>
        <translation>truncated data</translation>
    </message>
    <message>
        <source>地图不存在</source>
        <translation>no such map</translation>
    </message>
    <message>
        <source>不是地图（既不是带 HM3W 文件头的地图文件，也不是含 war3map.w3i 的地图文件夹）</source>
        <translation>not a map (neither a map file with the HM3W header nor a map folder with war3map.w3i)</translation>
    </message>
    <message>
        <source>地图的存档已损坏，无法读取</source>
        <translation>the map's archive is damaged and cannot be read</translation>
    </message>
    <message>
        <source>地图中的文件无法读取</source>
        <translation>a file in the map cannot be read</translation>
    </message>
    <message>
        <source>地图中的文件过大</source>
        <translation>a file in the map is too large</translation>
    </message>
    <message>
        <source>地图受保护，无法安全改写，地图未被改动</source>
        <translation>the map is protected and cannot be rewritten safely; it was not changed</translation>
    </message>
    <message>
        <source>地图的导入列表 war3map.imp 已损坏，地图未被改动</source>
        <translation>the map's import list war3map.imp is damaged; the map was not changed</translation>
    </message>
    <message>
        <source>此版本只能写入文件夹地图</source>
        <translation>this build writes folder maps only</translation>
    </message>
    <message>
        <source>地图或其所在文件夹是只读的，地图未被改动</source>
        <translation>the map or its folder is read-only; the map was not changed</translation>
    </message>
    <message>
        <source>地图正被其他程序使用，地图未被改动</source>
        <translation>another program is using the map; the map was not changed</translation>
    </message>
    <message>
        <source>无法写入新地图（磁盘已满或无写入权限），原地图未被改动</source>
        <translation>the new map could not be written (disk full or no permission); the map was not changed</translation>
    </message>
    <message>
        <source>新地图读回时与写入的不符，原地图未被改动</source>
        <translation>the new map did not read back as written; the map was not changed</translation>
    </message>
    <message>
        <source>地图中的文件名会写到目标文件夹之外，已拒绝</source>
        <translation>a name in the map would land outside the target folder; refused</translation>
    </message>
    <message>
        <source>地图文件过大（最多 1 GB）</source>
        <translation>the map file is too large (at most 1 GB)</translation>
    </message>
    <message>
        <source>已停止，地图未被改动</source>
        <translation>stopped; the map was not changed</translation>
    </message>
    <message>
        <source>游戏无法使用这个地图内路径</source>
        <translation>the game cannot use this path inside a map</translation>
    </message>
    <message>
        <source>图象数据已损坏</source>
        <translation>corrupt picture data</translation>
    </message>
    <message>
        <source>图象过大（每边最多 16384 像素）</source>
        <translation>picture over 16384 pixels on a side</translation>
    </message>
    <message>
        <source>解码此图象所需内存超出限制</source>
        <translation>picture needs too much memory to decode</translation>
    </message>
    <message>
        <source>不支持 12 位 JPEG</source>
        <translation>12-bit JPEG is not supported</translation>
    </message>
    <message>
        <source>不支持无损或分层编码的 JPEG</source>
        <translation>lossless and hierarchical JPEG are not supported</translation>
    </message>
    <message>
        <source>只读取 BLP1 和 BLP2 纹理</source>
        <translation>only BLP1 and BLP2 textures are supported</translation>
    </message>
    <message>
        <source>BLP 纹理每边须为 1 到 4096 像素</source>
        <translation>BLP texture sides must be 1 to 4096 pixels</translation>
    </message>
    <message>
        <source>不支持调色板不从第 0 项开始的 TGA</source>
        <translation>TGA colour map not starting at entry 0 is not supported</translation>
    </message>
    <message>
        <source>无法编码图象</source>
        <translation>cannot encode the picture</translation>
    </message>
    <message>
        <source>没有可导入的图象</source>
        <translation>no picture</translation>
    </message>
    <message>
        <source>不支持此 DDS 像素格式（只支持 DXT1、DXT3、DXT5 与 8 位 RGB 或 RGBA）</source>
        <translation>DDS pixel format not supported (only DXT1, DXT3, DXT5 and 8-bit RGB or RGBA)</translation>
    </message>
    <message>
        <source>不是 BLP 或 DDS 纹理</source>
        <translation>not a BLP or DDS texture</translation>
    </message>
    <message>
        <source>纹理没有这一级 mip</source>
        <translation>the texture has no such mip level</translation>
    </message>
    <message>
        <source>DDS 纹理：游戏只读取 BLP1 格式的图标</source>
        <translation>DDS texture: the game reads icons only from BLP1 files</translation>
    </message>
    <message>
        <source>无法创建输出文件夹 %1：%2</source>
        <translation>cannot create the output folder &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>无法在 %1 中创建临时文件夹：%2</source>
        <translation>cannot create a temporary folder in &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>无法写入临时位图：%1</source>
        <translation>cannot write the temporary BMP: %1</translation>
    </message>
    <message>
        <source>无法读取临时位图：%1</source>
        <translation>cannot read the temporary BMP back: %1</translation>
    </message>
    <message>
        <source>位图过大，转换器无法处理</source>
        <translation>the snapshot is too large for the converter</translation>
    </message>
    <message>
        <source>BLP画质设置“%1”不是整数</source>
        <translation>quality &apos;%1&apos; is not a whole number</translation>
    </message>
    <message>
        <source>BLP转换失败（转换器返回 %1）</source>
        <translation>the BLP converter failed (%1)</translation>
    </message>
    <message>
        <source>BLP转换结果长度前后不一致（%1）</source>
        <translation>the BLP converter filled another size than it announced (%1)</translation>
    </message>
    <message>
        <source>无法写入BLP文件：%1</source>
        <translation>cannot write the BLP file: %1</translation>
    </message>
    <message>
        <source>画质降到 0 仍超出 %1的上限（%2）</source>
        <translation>does not fit in %1 even at quality 0 (%2)</translation>
    </message>
    <message>
        <source>不是 BMP 文件</source>
        <translation>not a BMP file</translation>
    </message>
    <message>
        <source>不支持的 BMP 格式（只支持未压缩的 24 位或 32 位）</source>
        <translation>unsupported BMP variant (only 24/32-bit uncompressed)</translation>
    </message>
    <message>
        <source>BMP 文件头前后矛盾</source>
        <translation>inconsistent BMP header</translation>
    </message>
    <message>
        <source>宽或高不在 1 至 %1 之间</source>
        <translation>width or height outside 1..%1</translation>
    </message>
    <message>
        <source>数据不完整</source>
        <translation>truncated data</translation>
    </message>
    <message>
        <source>JPEG 数据已损坏</source>
        <translation>JPEG data is corrupt</translation>
    </message>
    <message>
        <source>不支持的 JPEG 格式</source>
        <translation>unsupported JPEG variant</translation>
    </message>
    <message>
        <source>JPEG 帧尺寸与该级 mip 尺寸不符</source>
        <translation>JPEG frame size differs from the mip level size</translation>
    </message>
    <message>
        <source>不是 BLP1 文件</source>
        <translation>not a BLP1 file</translation>
    </message>
    <message>
        <source>BLP 文件头无效</source>
        <translation>invalid BLP header</translation>
    </message>
    <message>
        <source>输出过大</source>
        <translation>output too large</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>不支持的转换模式</source>
        <translation>unsupported conversion mode</translation>
    </message>
    <message>
        <source>源数据缺失或为空</source>
        <translation>missing or empty source</translation>
    </message>
    <message>
        <source>文件在文件头内就已结束</source>
        <translation>the file ends inside its header</translation>
    </message>
    <message>
        <source>BLP%1：游戏只读取 BLP1 格式的图标</source>
        <translation>BLP%1: the game reads icons only from BLP1 files</translation>
    </message>
    <message>
        <source>此内容不允许 %1 位 alpha</source>
        <translation>%1 alpha bits are not allowed for this content</translation>
    </message>
    <message>
        <source>共享 JPEG 头为 %1 字节，超过游戏的上限 624 字节</source>
        <translation>the shared JPEG header is %1 bytes, over the game&apos;s 624</translation>
    </message>
    <message>
        <source>共享 JPEG 头超出文件末尾</source>
        <translation>the shared JPEG header runs past the end of the file</translation>
    </message>
    <message>
        <source>第 %1 级 mip 超出文件末尾</source>
        <translation>mip level %1 runs past the end of the file</translation>
    </message>
    <message>
        <source>mip 链缺少第 %1 级</source>
        <translation>mip level %1 of the claimed chain is missing</translation>
    </message>
    <message>
        <source>第 %1 级 mip 无法解码：%2</source>
        <translation>mip level %1 cannot be decoded: %2</translation>
    </message>
    <message>
        <source>短于 54 字节的文件头</source>
        <translation>shorter than the 54-byte header</translation>
    </message>
    <message>
        <source>不是未压缩的 24 位 BMP</source>
        <translation>not an uncompressed 24-bit BMP</translation>
    </message>
    <message>
        <source>不是 54 字节标准文件头的 BMP</source>
        <translation>not a BMP with the plain 54-byte header</translation>
    </message>
    <message>
        <source>宽或高不是正数</source>
        <translation>width or height not positive</translation>
    </message>
    <message>
        <source>宽或高超过 %1 像素</source>
        <translation>width or height over %1 pixels</translation>
    </message>
    <message>
        <source>图象数据大小不是高度的正整数倍</source>
        <translation>image size not a positive multiple of the height</translation>
    </message>
    <message>
        <source>行长度容不下图象宽度</source>
        <translation>rows too short for the width</translation>
    </message>
    <message>
        <source>像素数据不完整</source>
        <translation>truncated pixel data</translation>
    </message>
    <message>
        <source>图象没有像素数据</source>
        <translation>picture has no pixel bytes</translation>
    </message>
    <message>
        <source>叠加图或遮罩短于第一张图象</source>
        <translation>overlay or mask shorter than the first picture</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>同名文件夹过多</source>
        <translation>too many folders of that name</translation>
    </message>
    <message numerus="yes">
        <source>%n 字节</source>
        <extracomment>A size in bytes, for the limit and the smallest file of an export that does not fit.</extracomment>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>未能导出到地图 %1：%2</source>
        <translation>Could not export into map %1: %2</translation>
    </message>
</context>
<context>
    <name>WindowArt</name>
    <message>
        <source>魔兽争霸3 命令卡图标制作工具</source>
        <translation>Command-card icon maker for Warcraft III</translation>
    </message>
    <message>
        <source>欢迎使用 </source>
        <extracomment>Before the red product name &quot;Kelvaro&quot; on the help window.</extracomment>
        <translation>Welcome to </translation>
    </message>
    <message>
        <source> 魔兽争霸3 命令卡图标制作工具！</source>
        <extracomment>After the red product name &quot;Kelvaro&quot; on the help window.</extracomment>
        <translation>, the Warcraft III icon maker!</translation>
    </message>
    <message>
        <source>本程序可免费自由复制、分发与使用，分发时请保持程序完整。</source>
        <translation>Free to copy, share and use; please share it whole.</translation>
    </message>
    <message>
        <source>可导入两幅 BMP、JPG、PNG、TGA 或 BLP 图象进行“双图象拼合”，并任选蒙板渐变，如同图象处理软件中的图层一般融合两幅图象。</source>
        <translation>Import two BMP, JPG, PNG, TGA or BLP pictures and blend them (Mode A) through a gradient mask of your choice, like layers in a picture editor.</translation>
    </message>
    <message>
        <source>可导入一幅上述格式的图象进行“单图象加工”。</source>
        <translation>Import one such picture to work on alone (Mode B).</translation>
    </message>
    <message>
        <source>两种模式下均可对导入的图象施加九种基本特效。</source>
        <translation>Nine basic adjustments shape the picture in either mode.</translation>
    </message>
    <message>
        <source>一次生成 28 种游戏命令卡图标：BTN、PASBTN、BTNON、DISBTN、DISPASBTN、DISBTNON、INFOCARD、TYPE，以及十级 BTN 与十级 DISBTN。</source>
        <translation>One click builds 28 command-card icons: BTN, PASBTN, BTNON, DISBTN, DISPASBTN, DISBTNON, INFOCARD, TYPE and ten levels each of BTN and DISBTN.</translation>
    </message>
    <message>
        <source>可任意勾选要导出的图标，一次批量转换为地图编辑器所需的 BLP 格式，并集中存放于独立的文件夹中。</source>
        <translation>Tick the icons you want and convert them in one go to the BLP files the map editor takes, in a folder of their own.</translation>
    </message>
    <message>
        <source>感谢 libjpeg-turbo 项目提供 JPEG 编码库！</source>
        <translation>Thanks to the libjpeg-turbo project for the JPEG codec!</translation>
    </message>
    <message>
        <source>使用指南</source>
        <extracomment>After &quot;Kelvaro &quot; on the first line of the guide&apos;s banner, 137 pixels wide.</extracomment>
        <translation>guide</translation>
    </message>
    <message>
        <source>用户手册</source>
        <extracomment>The second line of the guide&apos;s banner, before its arrow.</extracomment>
        <translation>User manual</translation>
    </message>
</context>
</TS>
